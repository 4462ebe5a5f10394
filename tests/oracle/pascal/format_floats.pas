program format_floats;
uses SysUtils, StrUtils, DateUtils, Math;
var
  x: Double;
begin
  FormatSettings.DecimalSeparator := '.';
  FormatSettings.ThousandSeparator := ',';
  x := 3.14159;
  WriteLn(Format('%f', [x]));
  WriteLn(Format('%.3f|%8.2f|%-8.1f|', [x, x, x]));
  WriteLn(Format('%.0f', [1234.75]));
  WriteLn(Format('%n', [1234567.125]));
  WriteLn(Format('%.1n|%.0n', [1234.56, 999.4]));
  WriteLn(Format('%.3e', [-1234.5]));
  WriteLn(Format('%.6e', [0.000123]));
  WriteLn(Format('%.4g|%.10g', [1234.5678, 0.1]));
end.
