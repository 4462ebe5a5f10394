program report_summary;
uses SysUtils, StrUtils, DateUtils, Math;
var
  amounts: array[1..5] of Double;
  i: Integer;
  total, largest: Double;
  visit: TDateTime;
begin
  FormatSettings.DecimalSeparator := '.';
  FormatSettings.ThousandSeparator := ',';
  FormatSettings.DateSeparator := '/';
  amounts[1] := 120.5;
  amounts[2] := 1999.99;
  amounts[3] := 35;
  amounts[4] := 0.25;
  amounts[5] := 12500;
  total := 0;
  largest := 0;
  for i := 1 to 5 do
  begin
    total := total + amounts[i];
    largest := Max(largest, amounts[i]);
    WriteLn(Format('%2d %12s', [i, FormatFloat('#,##0.00', amounts[i])]));
  end;
  WriteLn(Format('total %s, largest %s, mean %.2f', [FormatFloat('#,##0.00', total),
    FloatToStr(largest), total / 5]));
  visit := EncodeDate(2024, 1, 5) + EncodeTime(8, 3, 7, 0);
  WriteLn('visit ' + FormatDateTime('dd/mm/yyyy hh:nn', visit) + ', follow-up ' +
    FormatDateTime('dd/mm/yyyy', IncDay(visit, 14)));
end.
