program strings;
uses SysUtils;
var
  s: string;
  i: Integer;
begin
  s := '';
  for i := 1 to 100000 do
    s := s + IntToStr(i);
  WriteLn(Length(s));
end.
