program date_between;
uses SysUtils, StrUtils, DateUtils, Math;
var
  a, b: TDateTime;
begin
  a := EncodeDate(2024, 1, 1);
  b := EncodeDate(2024, 3, 1) + EncodeTime(12, 0, 0, 0);
  WriteLn(DaysBetween(a, b), ' ', DaysBetween(b, a));
  WriteLn(MonthsBetween(a, b), ' ', MonthsBetween(a, EncodeDate(2024, 3, 2)));
  WriteLn(YearsBetween(EncodeDate(2020, 2, 29), EncodeDate(2024, 2, 28)));
  WriteLn(YearsBetween(EncodeDate(2020, 2, 29), EncodeDate(2024, 2, 29)));
  WriteLn(HoursBetween(a, b), ' ', MinutesBetween(a, b), ' ', SecondsBetween(a, b));
  WriteLn(Trunc(b) - Trunc(a));
end.
