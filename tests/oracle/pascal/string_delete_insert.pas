program string_delete_insert;
uses SysUtils, StrUtils, DateUtils, Math;
var
  s: string;
begin
  s := '0812345678';
  Insert('-', s, 4);
  Insert('-', s, 8);
  WriteLn(s);
  Delete(s, 4, 1);
  WriteLn(s);
  Delete(s, 1, 100);
  WriteLn('[', s, ']');
  s := 'abc';
  Insert('XY', s, 10);
  WriteLn(s);
  Delete(s, 0, 1);
  WriteLn(s);
end.
