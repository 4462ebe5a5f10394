program date_encode_decode;
uses SysUtils, StrUtils, DateUtils, Math;
var
  d: TDateTime;
  y, m, dd, h, n, s, ms: Word;
begin
  d := EncodeDate(2024, 2, 29);
  WriteLn(Trunc(d));
  DecodeDate(d + 1, y, m, dd);
  WriteLn(y, '-', m, '-', dd);
  d := d + EncodeTime(18, 45, 30, 250);
  DecodeTime(d, h, n, s, ms);
  WriteLn(h, ':', n, ':', s, '.', ms);
  WriteLn(Trunc(EncodeDate(1899, 12, 30)), ' ', Trunc(EncodeDate(1900, 1, 1)));
  WriteLn(FormatDateTime('yyyy-mm-dd hh:nn', -1.25));
  try
    EncodeDate(2023, 2, 29);
    WriteLn('accepted');
  except
    on E: EConvertError do
      WriteLn('EConvertError');
  end;
end.
