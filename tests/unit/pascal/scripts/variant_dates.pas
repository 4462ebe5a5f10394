// A date moved by a number stays a date, also in a variant, so that SQL text built from it
// holds a date; the difference of two dates is a number of days.
program variant_dates;
var
  D: TDateTime;
  V: Variant;
begin
  D := EncodeDate(2024, 3, 15);
  V := D + 1;
  WriteLn(VarType(V) = varDate, ' ', FormatDateTime('yyyy-mm-dd', V)); // expect: TRUE 2024-03-16
  V := 7 + D;
  WriteLn(VarType(V) = varDate); // expect: TRUE
  V := D - 0.5;
  WriteLn(VarType(V) = varDate, ' ', FormatDateTime('yyyy-mm-dd hh:nn', V)); // expect: TRUE 2024-03-14 12:00
  V := D - EncodeDate(2024, 3, 1);
  WriteLn(VarType(V) = varDouble, ' ', V); // expect: TRUE 14
  WriteLn('WHERE visit_date = ' + QuotedStr(VarToStr(D + 1))); // expect: WHERE visit_date = '3/16/2024'
end.
