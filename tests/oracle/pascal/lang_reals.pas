{ Real arithmetic and how Write shows reals: the default form, a width, a width with decimals. }
program lang_reals;
var
  x, y, z: Double;
  i: Integer;
begin
  x := 1.5; y := -0.25; z := 1e10;
  WriteLn(x); WriteLn(y); WriteLn(z);
  WriteLn(x:10); WriteLn(y:12); WriteLn(z:1); WriteLn(x:30);
  WriteLn(x:0:2, ' ', y:0:3, ' ', z:0:0, ' ', x:8:3, '|', y:10:1, '|');
  x := 2.675; WriteLn(x:0:2);
  x := 0.125; WriteLn(x:0:2);
  x := 1.005; WriteLn(x:0:2);
  x := 9.995; WriteLn(x:0:2);
  x := 123456.789; WriteLn(x:0:1, ' ', x:15:4);
  x := 1 / 3; WriteLn(x); WriteLn(x:0:20);
  i := 7;
  x := i / 2; WriteLn(x:0:4);
  x := i * 0.5 + 1; WriteLn(x:0:4);
  x := 0; WriteLn(x); WriteLn(x:0:3);
  x := 5e-324; WriteLn(x);
  x := 1.7976931348623157e308; WriteLn(x);
  x := -1234.5678; WriteLn(x:0:2, ' ', x:12:3, ' ', x:1);
  WriteLn(Round(2.5), ' ', Round(3.5), ' ', Round(-2.5), ' ', Round(2.4999), ' ', Round(-0.5));
  x := Frac(3.75); y := Int(-3.75); WriteLn(x:0:2, ' ', y:0:2);
  x := Sqrt(2); WriteLn(x:0:10);
  x := 3; y := x * x * x; WriteLn(y:0:1);
  x := 0.1; y := 0.2; z := x + y; WriteLn(z); WriteLn(z = 0.3);
end.
