program math_rounding;
uses SysUtils, StrUtils, DateUtils, Math;
var
  x: Double;
begin
  FormatSettings.DecimalSeparator := '.';
  WriteLn(Round(2.4), ' ', Round(2.6), ' ', Round(-2.6));
  WriteLn(Round(0.5), ' ', Round(1.5), ' ', Round(2.5), ' ', Round(-1.5));
  WriteLn(Trunc(2.9), ' ', Trunc(-2.9));
  x := 12.75;
  WriteLn(FloatToStr(Frac(x)), ' ', FloatToStr(Int(x)), ' ', FloatToStr(Frac(-x)));
  WriteLn(Ceil(2.1), ' ', Floor(2.9), ' ', Ceil(-2.1), ' ', Floor(-2.1));
  WriteLn(FloatToStr(Abs(-3.5)), ' ', Abs(-7));
end.
