program formatdatetime_named;
uses SysUtils, StrUtils, DateUtils, Math;
var
  d: TDateTime;
begin
  FormatSettings.DateSeparator := '/';
  FormatSettings.TimeSeparator := ':';
  FormatSettings.ShortDateFormat := 'd/m/yyyy';
  FormatSettings.LongDateFormat := 'd mmmm yyyy';
  FormatSettings.ShortTimeFormat := 'h:nn';
  FormatSettings.LongTimeFormat := 'hh:nn:ss';
  d := EncodeDate(2024, 1, 5) + EncodeTime(20, 9, 5, 0);
  WriteLn(FormatDateTime('ddddd', d));
  WriteLn(FormatDateTime('dddddd', d));
  WriteLn(FormatDateTime('t', d));
  WriteLn(FormatDateTime('tt', d));
  WriteLn(FormatDateTime('c', d));
  WriteLn(FormatDateTime('c', EncodeDate(2024, 1, 5)));
  WriteLn(DateToStr(d));
  WriteLn(TimeToStr(d));
  WriteLn(DateTimeToStr(d));
end.
