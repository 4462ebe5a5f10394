{ A real constant that meets a Currency is rounded to Currency first, also further along a chain
  and in comparisons, while real variables keep their digits; stores round halves to even. }
program lang_currency_constants;
uses SysUtils;
const
  Rate = 1.00001;
var
  C, D: Currency;
  R: Double;
  I: Integer;
begin
  C := 1234.5678;
  D := C * 1.00001;
  WriteLn(CurrToStr(D), ' ', CurrToStr(C * 1.00001), ' ', CurrToStr(C * Rate), ' ', CurrToStr(1.00001 * C));
  WriteLn(CurrToStr(C / 1.00001), ' ', CurrToStr(C + 0.00005), ' ', CurrToStr(C - 0.00015));
  WriteLn(CurrToStr(C * 1.00001 * 1.00001), ' ', CurrToStr(C * (1.00001 + 0.00001)), ' ', CurrToStr(-C * 1.00001));
  R := C * 1.00001;
  WriteLn(R:0:6);
  R := 1.00001;
  WriteLn(CurrToStr(C * R), ' ', CurrToStr(C * Pi));
  I := 3;
  WriteLn((C * I * 1.00001):0:6);
  WriteLn(C = 1234.56781, ' ', C * 1.00001 = C, ' ', C < 1234.56781);
  C := 0.0001; D := 0.5;
  R := C * D;
  WriteLn(R:0:8, ' ', CurrToStr(C * D));
  C := 0.00005; D := 0.00015; WriteLn(CurrToStr(C), ' ', CurrToStr(D));
  C := 0.00025; D := -0.00015; WriteLn(CurrToStr(C), ' ', CurrToStr(D));
  C := 6159.11545; D := 6159.11535; WriteLn(CurrToStr(C), ' ', CurrToStr(D));
  R := 0.00025; C := R; WriteLn(CurrToStr(C));
  R := 1.00005; C := R; WriteLn(CurrToStr(C));
  R := 0.1 + 0.2; C := R; WriteLn(CurrToStr(C));
end.
