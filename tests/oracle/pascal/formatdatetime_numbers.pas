program formatdatetime_numbers;
uses SysUtils, StrUtils, DateUtils, Math;
var
  d: TDateTime;
begin
  FormatSettings.DateSeparator := '/';
  FormatSettings.TimeSeparator := ':';
  d := EncodeDate(2024, 1, 5) + EncodeTime(8, 3, 7, 45);
  WriteLn(FormatDateTime('yyyy-mm-dd H:n:s', d));
  WriteLn(FormatDateTime('yyyy-mm-dd hh:nn:ss', d));
  WriteLn(FormatDateTime('yyyy_mm_dd', d));
  WriteLn(FormatDateTime('d/m/yy', d));
  WriteLn(FormatDateTime('dd/mm/yyyy hh:nn:ss.zzz', d));
  WriteLn(FormatDateTime('YYYY-MM-DD HH:NN:SS', d));
  WriteLn(FormatDateTime('yymmddhhnnss', d));
end.
