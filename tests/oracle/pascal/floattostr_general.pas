program floattostr_general;
uses SysUtils, StrUtils, DateUtils, Math;
var
  x: Double;
begin
  FormatSettings.DecimalSeparator := '.';
  WriteLn(FloatToStr(0));
  WriteLn(FloatToStr(-2.5));
  x := 1 / 3;
  WriteLn(FloatToStr(x));
  x := 0.1 + 0.2;
  WriteLn(FloatToStr(x));
  WriteLn(FloatToStr(123456789012345));
  WriteLn(FloatToStr(1E15));
  WriteLn(FloatToStr(0.0001));
  WriteLn(FloatToStr(0.00001));
  WriteLn(FloatToStr(0.000001));
  WriteLn(FloatToStr(-1.5E-10));
  WriteLn(FloatToStr(100 * 1.1));
end.
