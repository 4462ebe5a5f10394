program string_copy_pos;
uses SysUtils, StrUtils, DateUtils, Math;
var
  s: string;
  p: Integer;
begin
  s := 'HN:000123:Somchai';
  WriteLn(Copy(s, 4, 6));
  WriteLn(Copy(s, 11, 100));
  WriteLn(Copy(s, 0, 2), '|', Copy(s, 50, 2), '|');
  p := Pos(':', s);
  WriteLn(p, ' ', Pos('xyz', s), ' ', PosEx(':', s, p + 1));
  WriteLn(Length(s), ' ', s[1], s[Length(s)]);
  WriteLn(LeftStr(s, 2), ' ', RightStr(s, 7), ' ', MidStr(s, 4, 3));
end.
