program date_increments;
uses SysUtils, StrUtils, DateUtils, Math;
var
  d: TDateTime;
  i: Integer;
begin
  d := EncodeDate(2024, 1, 31) + EncodeTime(10, 30, 0, 0);
  for i := 1 to 4 do
    WriteLn(FormatDateTime('yyyy-mm-dd hh:nn', IncMonth(d, i)));
  WriteLn(FormatDateTime('yyyy-mm-dd hh:nn', IncMonth(d, -2)));
  WriteLn(FormatDateTime('yyyy-mm-dd hh:nn', IncDay(d, 30)));
  WriteLn(FormatDateTime('yyyy-mm-dd hh:nn', IncYear(EncodeDate(2024, 2, 29), 1)));
  WriteLn(FormatDateTime('yyyy-mm-dd hh:nn:ss', IncHour(d, 14)));
  WriteLn(FormatDateTime('yyyy-mm-dd hh:nn:ss', IncMinute(d, -31)));
  WriteLn(FormatDateTime('yyyy-mm-dd hh:nn:ss', IncSecond(d, 3600 * 24 + 5)));
end.
