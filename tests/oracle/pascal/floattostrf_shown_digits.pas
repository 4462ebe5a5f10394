{ FloatToStrF reads a double as its 17 significant digits where it shows 14 or more of them, and
  rounds them at 15 first where it shows fewer; Number keeps at most 17 decimals, -1 decimals are
  two, a zero exponent without a least length is left out; a currency amount is written from its
  own digits; MilliSecondsBetween rounds the span, not each moment. }
program floattostrf_shown_digits;
uses SysUtils, DateUtils;
type
  TForms = record
    Value: Double;
    Precision, Digits: Integer;
  end;
const
  { value, precision, digits: written in each form }
  Rows: array[0..12] of TForms = (
    (Value: 123456789012.3456; Precision: 15; Digits: 6),
    (Value: 123456789012.3456; Precision: 9; Digits: 4),
    (Value: 2.675; Precision: 15; Digits: 16),
    (Value: 2.675; Precision: 3; Digits: 2),
    (Value: 9.995; Precision: 3; Digits: 15),
    (Value: 98.6; Precision: 17; Digits: 15),
    (Value: 0.1; Precision: 17; Digits: 17),
    (Value: 485.5255852996055; Precision: 15; Digits: 13),
    (Value: 11326561.80432955; Precision: 15; Digits: 7),
    (Value: 0.0003733795000006705; Precision: 15; Digits: 18),
    (Value: 1234.5; Precision: 15; Digits: 18),
    (Value: 1234.5; Precision: 4; Digits: -1),
    (Value: 5; Precision: 4; Digits: 0));
  Moments: array[0..3, 0..1] of Double = (
    (44435.99465854745, 44435.132025439816),
    (44903.413857413194, 44903.072922737265),
    (45000.39920670139, 45002.76274118634),
    (49095.572716996525, 49098.197631076386));
var
  i: Integer;
  D: Double;
  C: Currency;
begin
  FormatSettings.DecimalSeparator := '.';
  FormatSettings.ThousandSeparator := ',';
  FormatSettings.CurrencyString := '$';
  FormatSettings.CurrencyFormat := 0;
  for i := Low(Rows) to High(Rows) do
    with Rows[i] do
      WriteLn(FloatToStrF(Value, ffFixed, Precision, Digits), '|', FloatToStrF(Value, ffNumber, Precision, Digits), '|',
        FloatToStrF(Value, ffCurrency, Precision, Digits), '|', FloatToStrF(Value, ffGeneral, Precision, Digits), '|',
        FloatToStrF(Value, ffExponent, Precision, Digits), '|', FloatToStr(Value));
  D := 1234.5;
  WriteLn(Format('%.18n|%.17n|%.18m|%.18f', [D, D, D, D]));
  C := 1234.5678;
  WriteLn(CurrToStrF(C, ffNumber, 18), '|', CurrToStrF(C, ffFixed, -1), '|', Format('%.18n', [C]));
  C := 3589127265024.498;
  WriteLn(FloatToStrF(C, ffGeneral, 13, 0), '|', FloatToStrF(C, ffGeneral, 18, 0), '|', FloatToStrF(C, ffExponent, 16, 0));
  C := 100000000000000.4999;
  WriteLn(FloatToStr(C), '|', FloatToStrF(C, ffFixed, 15, 4), '|', FloatToStrF(C, ffGeneral, 19, 0));
  for i := Low(Moments) to High(Moments) do
    WriteLn(MilliSecondsBetween(Moments[i, 0], Moments[i, 1]), ' ', MilliSecondsBetween(Moments[i, 1], Moments[i, 0]), ' ',
      SecondsBetween(Moments[i, 0], Moments[i, 1]));
  D := EncodeDateTime(2024, 5, 1, 8, 0, 0, 0);
  WriteLn(DaySpan(D, D + 0.4 / MSecsPerDay) * MSecsPerDay:0:3, ' ', MilliSecondsBetween(D, D + 0.4 / MSecsPerDay));
end.
