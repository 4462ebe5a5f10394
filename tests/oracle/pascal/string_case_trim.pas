program string_case_trim;
uses SysUtils, StrUtils, DateUtils, Math;
var
  s: string;
begin
  s := '  Mixed Case Text  ';
  WriteLn('[', UpperCase(s), ']');
  WriteLn('[', LowerCase(s), ']');
  WriteLn('[', Trim(s), ']');
  WriteLn('[', TrimLeft(s), ']');
  WriteLn('[', TrimRight(s), ']');
  WriteLn(CompareText('abc', 'ABC'), ' ', SameText('Zenvir', 'ZENVIR'));
  WriteLn(UpperCase(Trim(s)) = 'MIXED CASE TEXT');
  WriteLn(QuotedStr('it''s'));
end.
