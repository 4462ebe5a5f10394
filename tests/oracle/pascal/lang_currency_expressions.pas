{ Currency expressions used where they stand, not stored first: an operator with a Currency and
  an integer, a real or another Currency gives Currency, exact to the fourth decimal, rounded
  halves to even only where it is stored, passed or shown; conversions and formats read and
  write the decimal digits exactly, at the extremes too. }
program lang_currency_expressions;
uses SysUtils;
const
  Texts: array[0..9] of string = ('2.675', '0.29', '0.57', '19.99', '1.15', '0.125', '-2.675',
    '1.115', '0.00015', '-99999.99995');
var
  Price, Limit, C, C2, Big, Max, Min: Currency;
  Qty, I: Integer;
  D, R: Double;
  Whole: Int64;
begin
  Qty := 3;
  for I := 0 to High(Texts) do
  begin
    Price := StrToCurr(Texts[I]);
    WriteLn(Texts[I], ': ', Format('%.2f', [-Price]), ' ', Format('%.2f', [Price * 1]), ' ',
      FormatFloat('0.00', Price * Qty), ' ', FormatCurr('0.00', -Price), ' ', Trunc(Price * 100), ' ',
      Round(Price * 100), ' ', CurrToStr(Price * Qty), ' ', CurrToStr(-Price), ' ',
      CurrToStr(Price / 8), ' ', CurrToStr(Price * Price));
  end;
  C := 1.115; Limit := 3.345;
  WriteLn(C * 3 = Limit, ' ', C * Qty >= Limit, ' ', C * 3 > Limit, ' ', -C * 3 < -Limit);
  { Halves below, at and above, positive and negative, through every way in. }
  C := 0.0001;
  WriteLn(CurrToStr(C * 0.5), ' ', CurrToStr(C * 1.5), ' ', CurrToStr(C * 2.5), ' ', CurrToStr(-C * 1.5), ' ',
    CurrToStr(-C * 2.5));
  D := 0.49999; WriteLn(CurrToStr(C * D), ' ', CurrToStr(C * (D + 0.00002)), ' ', CurrToStr(-C * D));
  WriteLn(CurrToStr(StrToCurr('1.00005')), ' ', CurrToStr(StrToCurr('1.00015')), ' ',
    CurrToStr(StrToCurr('1.000050001')), ' ', CurrToStr(StrToCurr('0.000149999')), ' ',
    CurrToStr(StrToCurr('-0.00015')), ' ', CurrToStr(StrToCurr(' 1.5e3 ')));
  C := 2.665; WriteLn(FormatFloat('0.00', C), ' ', FormatFloat('0.00', -C), ' ', Format('%.2f', [C]), ' ',
    FormatFloat('0.000', C / 1000), ' ', FormatFloat('#,##0.0000', C * 1000000));
  { What the unrounded value gives: a real receives every digit, a chain rounds only at its end. }
  C := 1.2345; C2 := 1.2345; R := C * C2; WriteLn(R:0:10, ' ', CurrToStr(C * C2));
  C := 10; C2 := 3; R := C / C2; WriteLn(R:0:10, ' ', CurrToStr(C / C2), ' ', CurrToStr(C / C2 * C2));
  C := 100; WriteLn(CurrToStr(C / 107 * 7), ' ', CurrToStr(C * 7 / 107), ' ', CurrToStr(C - C / 107 * 7));
  D := 0.333333333; C := 10; R := C * D; WriteLn(R:0:10, ' ', CurrToStr(C * D), ' ', CurrToStr(C + D));
  { Extremes: the largest and smallest Currency, literals of every digit. }
  Max := 922337203685477.5807; Min := -922337203685477.5808;
  Big := 99999999999999.9999;
  WriteLn(CurrToStr(Max), ' ', CurrToStr(Min), ' ', CurrToStr(Big), ' ', CurrToStr(-Big));
  WriteLn(CurrToStr(-Max), ' ', CurrToStr(Max - 1), ' ', CurrToStr(Max * 1), ' ', CurrToStr(Max / 1), ' ',
    CurrToStr(Min + 0.0001), ' ', CurrToStr(Max - 0.0001));
  Whole := High(Int64) div 10000; C := Whole;
  WriteLn(CurrToStr(C), ' ', CurrToStr(C + 0.5807), ' ', CurrToStr(-C - 0.5808), ' ', CurrToStr(-Whole));
  C := 99999999999999; WriteLn(CurrToStr(-C), ' ', Format('%.2f', [-C]), ' ', Trunc(C * 100), ' ', CurrToStr(C * 9), ' ', Trunc(Max), ' ', Round(Max), ' ',
    Trunc(Min));
  WriteLn(CurrToStr(StrToCurr('922337203685477.5807')), ' ', CurrToStr(StrToCurr('-922337203685477.5808')), ' ',
    CurrToStr(StrToCurr('123456789012345.67895')));
  C := 123456789012.3456;
  WriteLn(FormatFloat('0.0000', C), ' ', FormatCurr('#,##0.0000', C), ' ', FormatFloat('0.00', C), ' ',
    FormatCurr('0.0000', -C), ' ', Format('%.4f', [C * 2]));
  { FormatFloat and FormatCurr read 17 significant digits: exact to a trillion with its decimals. }
  WriteLn(FormatFloat('0.0000', Max), ' ', FormatCurr('#,##0.0000', Min), ' ', FormatFloat('0', Max), ' ',
    FormatFloat('0.0000', StrToCurr('9999999999999.9999')), ' ', FormatFloat('0.0000', StrToCurr('99999999999999.9995')),
    ' ', Format('%.4f', [Max]));
  try
    C := StrToCurr('922337203685477.5808');
    WriteLn(CurrToStr(C));
  except
    on E: Exception do WriteLn('refused: ', E.ClassName);
  end;
end.
