program formatdatetime_names;
uses SysUtils, StrUtils, DateUtils, Math;
var
  d: TDateTime;
  m: Integer;
begin
  d := EncodeDate(2024, 12, 25);
  WriteLn(FormatDateTime('ddd dddd', d));
  WriteLn(FormatDateTime('mmm mmmm', d));
  WriteLn(FormatDateTime('dddd d mmmm yyyy', d));
  for m := 1 to 12 do
    Write(FormatDateTime('mmm', EncodeDate(2023, m, 1)), ' ');
  WriteLn;
end.
