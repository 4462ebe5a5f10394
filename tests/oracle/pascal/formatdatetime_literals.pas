program formatdatetime_literals;
uses SysUtils, StrUtils, DateUtils, Math;
var
  d: TDateTime;
begin
  FormatSettings.DateSeparator := '-';
  FormatSettings.TimeSeparator := '.';
  d := EncodeDate(2024, 3, 9) + EncodeTime(14, 5, 0, 0);
  WriteLn(FormatDateTime('dd/mm/yyyy hh:nn', d));
  WriteLn(FormatDateTime('''dd/mm'' "hh" dd', d));
  WriteLn(FormatDateTime('"Date: "yyyy"/"mm', d));
  WriteLn(FormatDateTime('[d] #!', d));
end.
