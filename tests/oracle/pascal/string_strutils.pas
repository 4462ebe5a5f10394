program string_strutils;
uses SysUtils, StrUtils, DateUtils, Math;
begin
  WriteLn(DupeString('ab', 3));
  WriteLn(ReverseString('Vintrak'));
  WriteLn(AnsiStartsStr('HN', 'HN0001'), ' ', AnsiEndsStr('01', 'HN0001'));
  WriteLn(AnsiContainsText('Hospital Report', 'REPORT'));
  WriteLn(StringOfChar('*', 5));
  WriteLn(IfThen(3 > 2, 'yes', 'no'));
  WriteLn(Format('%s', [StuffString('abcdef', 2, 3, 'XY')]));
end.
