program format_star_width;
uses SysUtils, StrUtils, DateUtils, Math;
var
  w: Integer;
begin
  FormatSettings.DecimalSeparator := '.';
  for w := 1 to 6 do
    WriteLn(Format('[%*d]', [w, 42]));
  WriteLn(Format('[%*.*f]', [10, 3, 2.71828]));
  WriteLn(Format('[%-*s]', [8, 'left']));
  WriteLn(Format('[%.*s]', [3, 'truncate']));
end.
