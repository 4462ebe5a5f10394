{ Strings: literals with '' and #codes, concatenation, length, indexing and assigning characters, comparison. }
program lang_strings;
var
  s, t: string;
  c: Char;
  i: Integer;
begin
  s := 'It''s';
  t := 'A'#66#$43'D';
  WriteLn(s, ' ', Length(s), ' ', t, ' ', Length(t));
  s := s + ' ' + t + '!';
  WriteLn(s);
  WriteLn(s[1], s[Length(s)], ' ', Ord(s[2]));
  s[1] := 'i';
  WriteLn(s);
  t := s;
  t[2] := 'T';
  WriteLn(s, ' / ', t);
  WriteLn('abc' < 'abd', ' ', 'abc' < 'ab', ' ', 'B' > 'a', ' ', 'x' = 'x', ' ', '' < 'a', ' ', 'abc' <> 'ABC');
  c := 'q';
  s := c + c + 'r';
  WriteLn(s, ' ', Length(s));
  s := '';
  for i := 1 to 5 do s := s + Chr(Ord('a') + i - 1);
  WriteLn(s);
  s := '';
  WriteLn('[', s, ']', Length(s), ' ', s = '');
  WriteLn('x':3, '|', 'long text':2, '|', '':4, '|');
  WriteLn('tab'#9'end'#13#10'next line');
end.
