{ Text routines of StrUtils: left, right and middle parts, repetition, reversal, searching without case. }
program lang_strutils;
uses SysUtils, StrUtils;
var
  s: string;
begin
  s := 'Hello World';
  WriteLn(LeftStr(s, 5), '|', RightStr(s, 5), '|', MidStr(s, 4, 4), '|', LeftStr(s, 50), '|', RightStr(s, 0), '|');
  WriteLn(DupeString('ab', 3), '|', DupeString('x', 0), '|', ReverseString('stressed'));
  WriteLn(AnsiContainsText(s, 'WORLD'), ' ', AnsiContainsStr(s, 'WORLD'), ' ', AnsiStartsText('hell', s), ' ', AnsiEndsText('LD', s));
  WriteLn(AnsiStartsStr('hell', s), ' ', AnsiEndsStr('ld', s));
  WriteLn(AnsiReplaceStr('a.b.c', '.', '::'), ' ', AnsiReplaceText('Tea tea TEA', 'tea', 'x'));
  WriteLn(PosEx('o', s, 6), ' ', PosEx('o', s, 9), ' ', PosEx('o', s));
  WriteLn(AnsiIndexStr('b', ['a', 'b', 'c']), ' ', AnsiIndexStr('B', ['a', 'b']), ' ', AnsiIndexText('B', ['a', 'b']));
  WriteLn(AnsiMatchStr('c', ['a', 'c']), ' ', AnsiMatchText('C', ['a', 'b']));
  WriteLn(AnsiSameText('Mixed', 'MIXED'), ' ', SameText('abc', 'ABC'), ' ', AnsiSameStr('a', 'A'));
end.
