program formatfloat_scientific;
uses SysUtils, StrUtils, DateUtils, Math;
begin
  FormatSettings.DecimalSeparator := '.';
  WriteLn(FormatFloat('0.###E+00', 12345.678));
  WriteLn(FormatFloat('0.00E+00', 0));
  WriteLn(FormatFloat('0.00E-00', 0.000123));
  WriteLn(FormatFloat('0.00E-00', 12300));
  WriteLn(FormatFloat('##0.00E+0', 1234));
  WriteLn(FormatFloat('0.0e+000', -98765));
  WriteLn(FormatFloat('0E+0', 9.6));
end.
