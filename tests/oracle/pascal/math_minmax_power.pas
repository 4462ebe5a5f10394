program math_minmax_power;
uses SysUtils, StrUtils, DateUtils, Math;
begin
  FormatSettings.DecimalSeparator := '.';
  WriteLn(Min(3, 7), ' ', Max(3, 7), ' ', Min(-1, -5));
  WriteLn(FloatToStr(Min(2.5, 1.25)), ' ', FloatToStr(Max(2.5, 1.25)));
  WriteLn(FloatToStr(Power(2, 10)), ' ', FloatToStr(Power(9, 0.5)), ' ', FloatToStr(Power(2, -2)));
  WriteLn(FloatToStr(IntPower(3, 4)));
  WriteLn(FloatToStr(Sqrt(2)));
  WriteLn(FloatToStr(Sqr(1.5)), ' ', Sqr(12));
  WriteLn(FormatFloat('0.0000', Log10(2)));
  WriteLn(FormatFloat('0.00', Power(1.05, 10) * 1000));
end.
