{ Arithmetic routines: Abs, Sqr, Sqrt, Power, Min and Max, rounding, Ceil and Floor, Pi, trigonometry. }
program lang_math_routines;
uses SysUtils, Math;
var
  x: Double;
  i: Integer;
begin
  x := Abs(-2.5); WriteLn(x:0:2, ' ', Abs(-7));
  x := Sqr(1.5); WriteLn(x:0:3, ' ', Sqr(-4));
  x := Sqrt(81); WriteLn(x:0:1);
  x := Power(2, 10); WriteLn(x:0:0);
  x := Power(9, 0.5); WriteLn(x:0:4);
  x := IntPower(3, 4); WriteLn(x:0:0);
  WriteLn(Min(3, 7), ' ', Max(3, 7), ' ', Min(-1, -2));
  x := Min(1.5, 0.5); WriteLn(x:0:2);
  WriteLn(Round(1.5), ' ', Round(0.5), ' ', Round(-1.5), ' ', Trunc(-1.7), ' ', Ceil(1.2), ' ', Floor(-1.2), ' ', Ceil(-1.2), ' ', Floor(1.9));
  x := Pi; WriteLn(x:0:6);
  x := Sin(Pi / 2); WriteLn(x:0:4);
  x := Cos(0); WriteLn(x:0:4);
  x := ArcTan(1) * 4; WriteLn(x:0:6);
  x := Exp(1); WriteLn(x:0:6);
  x := Ln(Exp(2)); WriteLn(x:0:6);
  x := Log10(1000); WriteLn(x:0:2);
  WriteLn(Sign(-3.2), ' ', Sign(0.0), ' ', Sign(4.0));
  i := 17;
  WriteLn(Odd(i), ' ', i mod 5);
  x := Frac(-2.25); WriteLn(x:0:2);
  x := Int(9.99); WriteLn(x:0:2);
end.
