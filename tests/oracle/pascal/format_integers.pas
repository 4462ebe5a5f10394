program format_integers;
uses SysUtils, StrUtils, DateUtils, Math;
var
  i: Integer;
begin
  WriteLn(Format('%d items', [42]));
  WriteLn(Format('[%5d] [%-5d] [%.3d]', [42, 42, -7]));
  WriteLn(Format('%x %.4x %X', [255, 10, 48879]));
  WriteLn(Format('%u', [3000]));
  for i := -2 to 2 do
    WriteLn(Format('%3d:%.2d', [i, i * i]));
  WriteLn(Format('100%% of %d', [7]));
end.
