program strtodate_conversions;
uses SysUtils, StrUtils, DateUtils, Math;
var
  d: TDateTime;
begin
  FormatSettings.DateSeparator := '/';
  FormatSettings.TimeSeparator := ':';
  FormatSettings.ShortDateFormat := 'm/d/yyyy';
  WriteLn(FormatDateTime('yyyy-mm-dd', StrToDate('1/5/2024')));
  WriteLn(FormatDateTime('yyyy-mm-dd hh:nn:ss', StrToDateTime('12/25/2024 20:09:05')));
  WriteLn(FormatDateTime('hh:nn:ss', StrToTime('8:03:07')));
  FormatSettings.ShortDateFormat := 'd/m/yyyy';
  WriteLn(FormatDateTime('yyyy-mm-dd', StrToDate('5/1/2024')));
  if TryStrToDate('31/2/2024', d) then
    WriteLn('accepted')
  else
    WriteLn('31/2/2024 is not a date');
  try
    StrToDate('not a date');
  except
    on E: EConvertError do
      WriteLn('EConvertError');
  end;
end.
