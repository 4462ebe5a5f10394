{ Write with widths: integers, texts, characters, Booleans and reals, right-justified, never cut. }
program lang_write_formats;
var
  i: Integer;
  d: Double;
  c: Char;
  s: string;
begin
  i := 42;
  WriteLn('[', i:5, '] [', i:1, '] [', -i:6, '] [', i:0, ']');
  s := 'abc';
  WriteLn('[', s:6, '] [', s:2, '] [', 'x':3, ']');
  c := 'z';
  WriteLn('[', c:4, '] [', True:5, '] [', False:3, ']');
  d := 3.14159;
  WriteLn('[', d:8:2, '] [', d:0:4, '] [', d:4:0, '] [', -d:9:3, ']');
  WriteLn('[', d:12, '] [', d:9, '] [', d:3, ']');
  d := 1234567.891;
  WriteLn('[', d:15:2, '] [', d:0:0, ']');
  d := -0.0049;
  WriteLn('[', d:0:2, '] [', d:8:3, ']');
  d := 0.5;
  WriteLn('[', d:0:0, '] [', d:5:1, ']');
  Write('no newline');
  Write(' ', 1, 2, 3);
  WriteLn;
  WriteLn(1, ' ', 2.5:0:1, ' ', 'x', ' ', True);
  for i := 1 to 3 do Write(i:4);
  WriteLn;
end.
