program formatdatetime_minutes;
uses SysUtils, StrUtils, DateUtils, Math;
var
  d: TDateTime;
begin
  FormatSettings.DateSeparator := '/';
  FormatSettings.TimeSeparator := ':';
  d := EncodeDate(2024, 1, 5) + EncodeTime(8, 3, 7, 0);
  WriteLn(FormatDateTime('hh:mm', d));
  WriteLn(FormatDateTime('hh:mm:mm', d));
  WriteLn(FormatDateTime('mm:ss', d));
  WriteLn(FormatDateTime('dd/mm hh:nn', d));
end.
