program inttostr_hex;
uses SysUtils, StrUtils, DateUtils, Math;
var
  i: Integer;
  s: string;
begin
  s := '';
  for i := 1 to 10 do
    s := s + IntToStr(i * i) + ' ';
  WriteLn(Trim(s));
  WriteLn(IntToStr(-2147483647 - 1));
  WriteLn(IntToHex(255, 4));
  WriteLn(IntToHex(48879, 2));
  WriteLn(IntToStr(7 div 2), ' ', IntToStr(-7 div 2), ' ', IntToStr(7 mod 3), ' ', IntToStr(-7 mod 3));
  WriteLn(IntToStr(Ord('A')) + Chr(66));
end.
