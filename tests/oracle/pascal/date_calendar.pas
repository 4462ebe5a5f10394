program date_calendar;
uses SysUtils, StrUtils, DateUtils, Math;
var
  y, m: Integer;
begin
  for y := 1899 to 1901 do
    WriteLn(y, ' ', IsLeapYear(y));
  WriteLn(IsLeapYear(2000), ' ', IsLeapYear(2024));
  for m := 1 to 12 do
    Write(DaysInAMonth(2024, m), ' ');
  WriteLn;
  WriteLn(DayOfWeek(EncodeDate(2024, 1, 7)), ' ', DayOfWeek(EncodeDate(2024, 1, 5)));
  WriteLn(DayOfTheWeek(EncodeDate(2024, 1, 7)));
  WriteLn(FormatDateTime('yyyy-mm-dd', StartOfTheMonth(EncodeDate(2024, 2, 17))));
  WriteLn(FormatDateTime('yyyy-mm-dd hh:nn:ss.zzz', EndOfTheMonth(EncodeDate(2024, 2, 17))));
  WriteLn(FormatDateTime('yyyy-mm-dd', DateOf(EncodeDate(2024, 2, 17) + 0.75)));
end.
