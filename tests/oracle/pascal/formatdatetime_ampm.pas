program formatdatetime_ampm;
uses SysUtils, StrUtils, DateUtils, Math;
var
  h: Integer;
begin
  FormatSettings.TimeSeparator := ':';
  FormatSettings.TimeAMString := 'AM';
  FormatSettings.TimePMString := 'PM';
  for h := 0 to 23 do
    if h mod 5 = 0 then
      WriteLn(FormatDateTime('h:nn am/pm|hh a/p|h ampm|hh', EncodeTime(h, 30, 0, 0)));
  WriteLn(FormatDateTime('h:nn AM/PM', EncodeTime(12, 0, 0, 0)));
end.
