{ The basic text routines: Copy, Pos, Insert, Delete, case, trimming, StringOfChar. }
program lang_string_routines;
uses SysUtils;
var
  s: string;
begin
  s := 'Hello, World';
  WriteLn(Copy(s, 1, 5), '|', Copy(s, 8, 100), '|', Copy(s, 0, 3), '|', Copy(s, 20, 2), '|', Copy(s, 3, 0), '|');
  WriteLn(Pos('World', s), ' ', Pos('o', s), ' ', Pos('xyz', s), ' ', Pos('', s));
  Insert('big ', s, 8);
  WriteLn(s);
  Delete(s, 1, 7);
  WriteLn(s);
  Delete(s, 100, 2);
  Delete(s, 4, 100);
  WriteLn(s);
  WriteLn(UpperCase('MiXeD 123'), ' ', LowerCase('MiXeD 123'));
  WriteLn('[', Trim('  pad  '), '] [', TrimLeft('  pad  '), '] [', TrimRight('  pad  '), ']');
  WriteLn(StringOfChar('*', 5), StringOfChar('-', 0), '|');
  WriteLn(IntToStr(-42), ' ', IntToStr(0), ' ', StrToInt('123') + 1, ' ', StrToIntDef('x1', -1), ' ', StrToIntDef(' 7', 0));
  WriteLn(QuotedStr('it''s'), ' ', UpCase('a'), UpCase('Z'), UpCase('1'));
  WriteLn(CompareStr('abc', 'abd') < 0, ' ', CompareText('ABC', 'abc') = 0, ' ', SameText('Hello', 'HELLO'));
  WriteLn(StringReplace('a-b-c', '-', '+', []), ' ', StringReplace('a-b-c', '-', '+', [rfReplaceAll]));
  WriteLn(StringReplace('aAbBa', 'a', '_', [rfReplaceAll, rfIgnoreCase]));
  WriteLn(LastDelimiter('/.', 'dir/file.txt'), ' ', Length(Trim(#9' x '#13)));
end.
