program formatfloat_basic;
uses SysUtils, StrUtils, DateUtils, Math;
var
  values: array[0..6] of Double;
  i: Integer;
begin
  FormatSettings.DecimalSeparator := '.';
  FormatSettings.ThousandSeparator := ',';
  values[0] := 0;
  values[1] := 1;
  values[2] := -2.5;
  values[3] := 3.14159;
  values[4] := 1234567.891;
  values[5] := 0.5;
  values[6] := 99.995;
  for i := 0 to 6 do
    WriteLn(FormatFloat('0.00', values[i]), ' | ', FormatFloat('#,##0.00', values[i]), ' | ',
      FormatFloat('0', values[i]), ' | ', FormatFloat('00.0#', values[i]));
end.
