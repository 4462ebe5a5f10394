program floattostrf_forms;
uses SysUtils, StrUtils, DateUtils, Math;
var
  x: Double;
begin
  FormatSettings.DecimalSeparator := '.';
  FormatSettings.ThousandSeparator := ',';
  x := 1234.5678;
  WriteLn(FloatToStrF(x, ffGeneral, 15, 0));
  WriteLn(FloatToStrF(x, ffGeneral, 3, 0));
  WriteLn(FloatToStrF(x, ffExponent, 4, 2));
  WriteLn(FloatToStrF(x, ffFixed, 15, 1));
  WriteLn(FloatToStrF(x, ffFixed, 15, 0));
  WriteLn(FloatToStrF(x, ffNumber, 15, 2));
  WriteLn(FloatToStrF(-98765.4321, ffNumber, 15, 3));
  WriteLn(FloatToStrF(0.03125, ffFixed, 15, 4));
  WriteLn(FloatToStrF(0, ffExponent, 4, 2));
end.
