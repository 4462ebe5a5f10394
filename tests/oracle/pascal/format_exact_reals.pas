{ Format's fixed forms read a Double from its exact binary value, so a Double just below a decimal
  half rounds down, and a Currency from its exact digits. A Currency stored in a Double, by
  assignment or as an argument, becomes that Double. }
program format_exact_reals;
uses SysUtils;
var
  d: Double;
  c: Currency;

procedure Show(x: Double);
begin
  WriteLn(Format('%.2f|%.2n|%.2m|%.2f', [x, x, x, -x]));
end;

begin
  FormatSettings.DecimalSeparator := '.';
  FormatSettings.ThousandSeparator := ',';
  FormatSettings.CurrencyString := '$';
  FormatSettings.CurrencyFormat := 0;
  FormatSettings.NegCurrFormat := 0;
  d := 1.005; Show(d);
  d := 2.675; Show(d);
  d := 6159.115; Show(d);
  d := 0.045; Show(d);
  d := 0.125; Show(d);
  d := 999.995; Show(d);
  d := 12345678901234.565; Show(d);
  c := 6159.115;
  WriteLn(Format('%.2f|%.2n|%.2m', [c, c, c]));
  c := -6159.115;
  WriteLn(Format('%.2f|%.2n|%.2m', [c, c, c]));
  c := 12345678901.2345;
  WriteLn(Format('%.2f|%.3n|%m', [c, c, c]));
  c := 2.675;
  d := c;
  WriteLn(Format('%.2f %.2f', [d, c]));
  Show(c);
end.
