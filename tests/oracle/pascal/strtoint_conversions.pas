program strtoint_conversions;
uses SysUtils, StrUtils, DateUtils, Math;
var
  n: Integer;
begin
  WriteLn(StrToInt('42') + 1);
  WriteLn(StrToInt('-17'));
  WriteLn(StrToInt('$FF'));
  WriteLn(StrToInt('0x1A'));
  WriteLn(StrToIntDef('12', -1));
  WriteLn(StrToIntDef('12a', -1));
  WriteLn(StrToIntDef('', -1));
  WriteLn(StrToIntDef('2147483647', -1));
  if TryStrToInt('123', n) then
    WriteLn('ok ', n);
  if not TryStrToInt('1.5', n) then
    WriteLn('not an integer');
  try
    StrToInt('abc');
  except
    on E: EConvertError do
      WriteLn('EConvertError');
  end;
end.
