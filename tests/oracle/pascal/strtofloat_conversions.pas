program strtofloat_conversions;
uses SysUtils, StrUtils, DateUtils, Math;

procedure Show(const S: string);
var
  v: Double;
begin
  if TryStrToFloat(S, v) then
    WriteLn('"', S, '" -> ', FloatToStr(v))
  else
    WriteLn('"', S, '" -> not a number');
end;

begin
  FormatSettings.DecimalSeparator := '.';
  Show('1.5');
  Show('-2.25');
  Show('+3');
  Show('.5');
  Show('1e3');
  Show('1.5E-2');
  Show('1.2.3');
  Show('abc');
  Show('');
  WriteLn(FloatToStr(StrToFloat('12.75') * 2));
  try
    StrToFloat('x1');
    WriteLn('accepted');
  except
    on E: EConvertError do
      WriteLn('EConvertError');
  end;
end.
