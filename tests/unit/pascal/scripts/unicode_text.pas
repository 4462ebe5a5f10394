// Texts are UTF-16 as the original platform's strings: Length and indexes count code units; the
// Ansi routines change every letter, the plain ones only A to Z.
program unicode_text;
var
  s: string;
begin
  s := 'ผู้ป่วย abc';
  WriteLn(Length(s), ' ', Copy(s, 1, 2), ' ', Pos('abc', s)); // expect: 11 ผู 9
  WriteLn(UpperCase(s), ' ', AnsiUpperCase('ärger'), ' ', LowerCase('ÄB')); // expect: ผู้ป่วย ABC ÄRGER Äb
  WriteLn(Ord(s[1]), ' ', Chr(3585), ' ', s[1] = 'ผ'); // expect: 3612 ก TRUE
  WriteLn(StringReplace(s, 'ป่วย', '-', []), ' ', AnsiContainsText(s, 'ABC')); // expect: ผู้- abc TRUE
  WriteLn('a'^M'b' = 'a'#13'b', ' ', Ord(^I), ' ', #$41#$0042); // expect: TRUE 9 AB
end.
