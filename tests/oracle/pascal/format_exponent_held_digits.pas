{ Exponent and general forms keep at least two digits and at most a double's 17; Format's fixed
  forms write a double from its exact binary value (21 digits, then zeros), FormatFloat from
  17 significant digits; the logarithms of 0 divide by zero. }
program format_exponent_held_digits;
uses SysUtils, Math;
const
  Generals: array[0..7] of Double = (5, 0.5, 12, 123, 0.123456, 99.6, 9.96, 1234567);
var
  D, Z: Double;
  C: Currency;
  i, p: Integer;

procedure Logarithm(const Name: string; X: Double; Kind: Integer);
var
  R: Double;
begin
  try
    case Kind of
      0: R := Ln(X);
      1: R := Log10(X);
    else
      R := Log2(X);
    end;
    WriteLn(Name, ' ', R:0:3);
  except
    on E: Exception do WriteLn(Name, ' ', E.ClassName, ': ', E.Message);
  end;
end;

begin
  D := 13.456;
  WriteLn(Format('%.1e|%.0e|%.2e|%.3e|%.15e|%.16e|%.17e|%.20e', [D, D, D, D, D, D, D, D]));
  D := -0.00098765;
  WriteLn(Format('%.1e|%.0e|%.17e|%10.3e|%-12.1e|', [D, D, D, D, D]));
  D := 9.96; WriteLn(Format('%.1e|%.0e|%.2e', [D, D, D]));
  D := 0; WriteLn(Format('%.1e|%.0e|%.17e', [D, D, D]));
  C := 13.456; WriteLn(Format('%.1e|%.17e|%.0e', [C, C, C]), '|', FloatToStrF(C, ffExponent, 1, 2));
  D := 99999; WriteLn(Format('%.1e|%.4e', [D, D]), '|', FloatToStrF(D, ffExponent, 0, 0));
  D := 13.456;
  for i := 0 to 4 do
    Write(FloatToStrF(D, ffExponent, i, 0), '|', FloatToStrF(D, ffExponent, i, 3), '|');
  WriteLn;
  WriteLn(FloatToStrF(D, ffExponent, 17, 3), '|', FloatToStrF(D, ffExponent, 18, 3), '|', FloatToStrF(D, ffExponent, -1, 3));
  for i := Low(Generals) to High(Generals) do
  begin
    D := Generals[i];
    for p := -1 to 3 do
      Write(FloatToStrF(D, ffGeneral, p, 0), '|');
    WriteLn(Format('%.0g|%.1g|%.17g', [D, D, D]), '|', FloatToStrF(D, ffGeneral, 18, 0), '|', FloatToStrF(D, ffGeneral, 20, 0));
  end;
  D := 123456789012.3456;
  WriteLn(FormatFloat('0.000000', D), ' ', FormatFloat('0.0000000000', D), ' ', FormatFloat('#,##0.0000', D));
  WriteLn(Format('%.6f|%.10f|%.18f', [D, D, D]));
  D := 99.95; WriteLn(Format('%.18f|%.17f|%.20f|%.2f', [D, D, D, D]), ' ', FormatFloat('0.000000000000000000', D));
  D := 0.1; WriteLn(Format('%.18f|%.25f', [D, D]), ' ', FormatFloat('0.00000000000000000000', D));
  D := 2.675; WriteLn(Format('%.2f|%.18f', [D, D]));
  D := 1; D := D / 3; WriteLn(Format('%.18f|%.17f|%.16f', [D, D, D]));
  D := 1e25; D := D / 3; WriteLn(Format('%.3f', [D]));
  D := 2; D := D / 3; WriteLn(FormatFloat('0.0000000000000000000', D), ' ', Format('%.19f', [D]));
  D := 123456.7; WriteLn(Format('%.15f', [D]), ' ', FormatFloat('0.000000000000000', D));
  Z := 0;
  Logarithm('Ln(0)', Z, 0);
  Logarithm('Ln(-1)', -1, 0);
  Logarithm('Ln(1)', 1, 0);
  Logarithm('Log10(0)', Z, 1);
  Logarithm('Log2(0)', Z, 2);
  Logarithm('Log10(-2)', -2, 1);
end.
