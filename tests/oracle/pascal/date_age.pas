program date_age;
uses SysUtils, StrUtils, DateUtils, Math;

{ Whole years, months below 12 and days from the earlier date to the later one. }
procedure AgeOf(Born, Visit: TDateTime; var Years, Months, Days: Integer);
var
  y1, m1, d1, y2, m2, d2: Word;
  t: TDateTime;
begin
  if Born > Visit then
  begin
    t := Born;
    Born := Visit;
    Visit := t;
  end;
  DecodeDate(Born, y1, m1, d1);
  DecodeDate(Visit, y2, m2, d2);
  Years := y2 - y1;
  Months := m2 - m1;
  if Months < 0 then
  begin
    Months := Months + 12;
    Years := Years - 1;
  end;
  Days := d2 - d1;
  if Days < 0 then
  begin
    Days := Days + DaysInAMonth(y1, m1);
    if Months = 0 then
    begin
      Months := 11;
      Years := Years - 1;
    end
    else
      Months := Months - 1;
  end;
end;

procedure Show(Born, Visit: TDateTime);
var
  y, m, d: Integer;
begin
  AgeOf(Born, Visit, y, m, d);
  WriteLn(FormatDateTime('yyyy-mm-dd', Born), ' .. ', FormatDateTime('yyyy-mm-dd', Visit), ': ',
    y, 'y ', m, 'm ', d, 'd');
end;

begin
  Show(EncodeDate(2022, 1, 10), EncodeDate(2024, 4, 20));
  Show(EncodeDate(2024, 4, 20), EncodeDate(2022, 1, 10));
  Show(EncodeDate(2024, 1, 31), EncodeDate(2024, 3, 1));
  Show(EncodeDate(2022, 5, 20), EncodeDate(2024, 4, 19));
  Show(EncodeDate(2024, 1, 15), EncodeDate(2024, 1, 15));
end.
