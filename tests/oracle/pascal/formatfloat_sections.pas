program formatfloat_sections;
uses SysUtils, StrUtils, DateUtils, Math;
begin
  FormatSettings.DecimalSeparator := '.';
  FormatSettings.ThousandSeparator := ',';
  WriteLn(FormatFloat('0.00;(0.00)', 5));
  WriteLn(FormatFloat('0.00;(0.00)', -5));
  WriteLn(FormatFloat('0;-0;"zero"', 0));
  WriteLn(FormatFloat('0;-0;"zero"', 7));
  WriteLn(FormatFloat('#,##0.00 "THB";-#,##0.00 "THB";"-"', -1500.5));
  WriteLn(FormatFloat('#,##0.00 "THB";-#,##0.00 "THB";"-"', 0));
  WriteLn(FormatFloat('"Total: "#,##0', 123456));
  WriteLn(FormatFloat('''$''0.00', 12.3));
end.
