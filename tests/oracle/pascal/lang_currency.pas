{ Currency keeps four decimals exactly: stores round, sums and products stay to the cent. }
program lang_currency;
uses SysUtils;
var
  C, Total, Price: Currency;
  I: Integer;
  D: Double;
begin
  C := 1 / 3;
  WriteLn(CurrToStr(C), ' ', FormatFloat('0.0000', C));
  C := 6159.115;
  WriteLn(FormatFloat('0.00', C), ' ', FormatCurr('#,##0.00', C), ' ', CurrToStr(C));
  Total := 0;
  Price := 14.3794;
  for I := 1 to 30 do Total := Total + Price;
  WriteLn(CurrToStr(Total));
  Total := 0;
  for I := 1 to 10 do Total := Total + 0.1;
  WriteLn(CurrToStr(Total), ' ', Total = 1);
  C := 431.138;
  Price := 3;
  C := C * Price / 7;
  WriteLn(CurrToStr(C));
  C := StrToCurr('1234.56789');
  WriteLn(CurrToStr(C), ' ', CurrToStr(-C), ' ', CurrToStr(0));
  D := C;
  WriteLn(D:0:4);
  C := 2.5;
  WriteLn(Round(C), ' ', Trunc(C * 3), ' ', CurrToStr(C / 4));
end.
