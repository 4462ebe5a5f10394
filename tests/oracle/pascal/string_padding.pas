program string_padding;
uses SysUtils, StrUtils, DateUtils, Math;

function PadLeftZeros(const S: string; Len: Integer): string;
begin
  Result := S;
  while Length(Result) < Len do
    Result := '0' + Result;
end;

function ColonField(const S: string; N: Integer): string;
var
  rest: string;
  p, i: Integer;
begin
  rest := S;
  for i := 1 to N - 1 do
  begin
    p := Pos(':', rest);
    if p = 0 then
    begin
      Result := '';
      Exit;
    end;
    Delete(rest, 1, p);
  end;
  p := Pos(':', rest);
  if p > 0 then
    Result := Copy(rest, 1, p - 1)
  else
    Result := rest;
end;

begin
  WriteLn(PadLeftZeros('123', 7));
  WriteLn(PadLeftZeros('12345678', 7));
  WriteLn(ColonField('a:b:c:d', 3));
  WriteLn('[', ColonField('a:b', 3), ']');
  WriteLn(Format('%.7d', [123]));
end.
