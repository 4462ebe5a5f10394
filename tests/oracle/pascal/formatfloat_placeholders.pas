program formatfloat_placeholders;
uses SysUtils, StrUtils, DateUtils, Math;
begin
  FormatSettings.DecimalSeparator := '.';
  FormatSettings.ThousandSeparator := ',';
  WriteLn(FormatFloat('#.##', 0.5));
  WriteLn(FormatFloat('0.##', 1), '|');
  WriteLn(FormatFloat('0.#0', 0.5));
  WriteLn(FormatFloat('#0#', 5));
  WriteLn(FormatFloat('000', 7));
  WriteLn(FormatFloat('0,000.0', 12));
  WriteLn(FormatFloat('00-00', 123456));
  WriteLn(FormatFloat('x#y#z.#w', 1234.5));
  WriteLn(FormatFloat('#', 0), '|');
  WriteLn(FormatFloat('', 1 / 3));
end.
