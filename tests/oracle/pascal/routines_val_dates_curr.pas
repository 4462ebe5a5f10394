{ Val into integers of each width and into reals, with the place of the first bad character;
  the date spans, parts and comparisons of DateUtils; DateTimeToUnix; IsToday against the
  clock's own date; CurrToStrF in each form. }
program routines_val_dates_curr;
uses SysUtils, DateUtils;
const
  Texts: array[0..29] of string = ('123', ' 42', #9'7', '-17', '+8', '12a', '', '42 ', '$1F', 'x',
    '0x10', '0X1f', '&17', '%101', '$', '3.75', '1e3', '1,5', '.5', '5.', '- 5', '1.5e', '12#',
    '  -0012', '2147483648', '4294967295', '4294967296', '-2147483649', '9223372036854775807',
    '9223372036854775808');
  Fractions: array[0..6] of Double = (0.4, 0.6, 0.9, 1, 1000, 86399999.9, 3 * 86400000.0 + 0.3);
var
  I, Code, k: Integer;
  L: Int64;
  W: Word;
  B: Byte;
  C: Cardinal;
  D: Double;
  A, Z: TDateTime;
  M: Currency;
begin
  for k := Low(Texts) to High(Texts) do
  begin
    I := 99; Val(Texts[k], I, Code); Write('[', Texts[k], '] Integer ', I, ' ', Code);
    L := 99; Val(Texts[k], L, Code); Write(' Int64 ', L, ' ', Code);
    W := 99; Val(Texts[k], W, Code); Write(' Word ', W, ' ', Code);
    B := 99; Val(Texts[k], B, Code); Write(' Byte ', B, ' ', Code);
    C := 99; Val(Texts[k], C, Code); Write(' Cardinal ', C, ' ', Code);
    D := 99; Val(Texts[k], D, Code); WriteLn(' Double ', D:0:2, ' ', Code);
  end;

  WriteLn(DaysInAYear(2024), ' ', DaysInAYear(2023), ' ', DaysInAYear(1900), ' ', DaysInAYear(2000));
  A := EncodeDateTime(2024, 2, 29, 13, 45, 30, 250);
  Z := EncodeDateTime(2021, 6, 15, 8, 5, 0, 0);
  WriteLn(DaysInYear(A), ' ', DaysInYear(Z), ' ', DaysInYear(EncodeDate(1899, 7, 1)));
  WriteLn(YearSpan(A, Z):0:6, ' ', MonthSpan(A, Z):0:6, ' ', DaySpan(A, Z):0:6, ' ', DaySpan(Z, A):0:6,
    ' ', DaySpan(A, A):0:6, ' ', YearSpan(EncodeDate(2000, 1, 1), EncodeDate(2010, 1, 1)):0:6);
  WriteLn(HourOfTheDay(A), ' ', MinuteOfTheDay(A), ' ', MinuteOfTheHour(A), ' ', HourOfTheDay(Z), ' ',
    MinuteOfTheDay(Z), ' ', MinuteOfTheHour(Z), ' ', MinuteOfTheDay(EncodeTime(23, 59, 59, 999)));
  WriteLn(CompareDateTime(A, Z), ' ', CompareDateTime(Z, A), ' ', CompareDateTime(A, A), ' ',
    CompareDateTime(A, A + 0.4 / 86400000), ' ', CompareDateTime(A, A + 2 / 86400000), ' ',
    CompareDateTime(A + 2 / 86400000, A));
  WriteLn(SameDateTime(A, A + 0.4 / 86400000), ' ', SameDateTime(A, A + 2 / 86400000), ' ', SameDateTime(A, Z));
  WriteLn(CompareTime(A, Z), ' ', CompareTime(Z, A), ' ', CompareTime(A, A + 1), ' ', CompareTime(Z + 5, A), ' ',
    SameTime(A, A + 3), ' ', SameTime(A, Z));
  for k := Low(Fractions) to High(Fractions) do
    Write(MilliSecondsBetween(A, A + Fractions[k] / 86400000), ' ', MilliSecondsBetween(A + Fractions[k] / 86400000, A), ' ');
  WriteLn(MilliSecondsBetween(A, Z));
  WriteLn(DateTimeToUnix(A), ' ', DateTimeToUnix(Z), ' ', DateTimeToUnix(EncodeDate(1970, 1, 1)), ' ',
    DateTimeToUnix(EncodeDate(1960, 1, 1) + 0.5), ' ', DateTimeToUnix(A + 0.6 / 86400), ' ',
    DateTimeToUnix(EncodeDateTime(1969, 12, 31, 23, 59, 59, 900)));
  WriteLn(NthDayOfWeek(A), ' ', NthDayOfWeek(Z), ' ', NthDayOfWeek(EncodeDate(2024, 3, 1)), ' ',
    NthDayOfWeek(EncodeDate(2024, 3, 7)), ' ', NthDayOfWeek(EncodeDate(2024, 3, 8)), ' ',
    NthDayOfWeek(EncodeDate(2024, 3, 31)));
  { Each is read against the same clock as Date, so the answers hold at any hour. }
  WriteLn(IsToday(Date), ' ', IsToday(Date + 0.75), ' ', IsToday(Date - 1), ' ', IsToday(Date + 1), ' ',
    IsToday(Date - 0.25), ' ', IsToday(A));

  FormatSettings.CurrencyString := '$';
  FormatSettings.CurrencyFormat := 0;
  FormatSettings.NegCurrFormat := 1;
  FormatSettings.ThousandSeparator := ',';
  FormatSettings.DecimalSeparator := '.';
  M := 1234567.891;
  WriteLn(CurrToStrF(M, ffFixed, 2), '|', CurrToStrF(M, ffNumber, 2), '|', CurrToStrF(M, ffCurrency, 2), '|',
    CurrToStrF(-M, ffCurrency, 1), '|', CurrToStrF(M, ffGeneral, 2), '|', CurrToStrF(M, ffExponent, 2), '|',
    CurrToStrF(-M, ffNumber, 0), '|', CurrToStrF(M, ffFixed, 6), '|', CurrToStrF(0.5, ffFixed, 0), '|',
    CurrToStrF(922337203685477.5807, ffNumber, 4), '|', CurrToStrF(922337203685477.5807, ffGeneral, 2), '|',
    CurrToStrF(-0.0001, ffGeneral, 0), '|', CurrToStrF(12.5, ffExponent, 0));
end.
