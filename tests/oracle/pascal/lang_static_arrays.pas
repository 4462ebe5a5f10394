{ Static arrays: bounds, Low and High, several dimensions, character and enumeration indexes, copies. }
program lang_static_arrays;
type
  TColor = (Red, Green, Blue);
  TGrid = array[1..3, 1..4] of Integer;
var
  a: array[1..5] of Integer;
  b: array[-2..2] of Double;
  grid, copyOfGrid: TGrid;
  letters: array['a'..'e'] of Integer;
  colorNames: array[TColor] of string;
  i, j: Integer;
  c: Char;
  col: TColor;
  total: Double;
begin
  for i := Low(a) to High(a) do a[i] := i * i;
  for i := 1 to 5 do Write(a[i], ' ');
  WriteLn(Low(a), ' ', High(a), ' ', Length(a));
  total := 0;
  for i := -2 to 2 do begin b[i] := i / 4; total := total + b[i]; end;
  WriteLn(b[-2]:0:2, ' ', b[2]:0:2, ' ', total:0:2, ' ', Low(b), ' ', High(b));
  for i := 1 to 3 do
    for j := 1 to 4 do grid[i, j] := i * 10 + j;
  copyOfGrid := grid;
  copyOfGrid[2][3] := 0;
  WriteLn(grid[2, 3], ' ', copyOfGrid[2, 3], ' ', grid[3][4]);
  for c := 'a' to 'e' do letters[c] := Ord(c) - Ord('a');
  WriteLn(letters['c'], ' ', letters['e']);
  colorNames[Red] := 'red'; colorNames[Green] := 'green'; colorNames[Blue] := 'blue';
  for col := Low(TColor) to High(TColor) do Write(colorNames[col], ' ');
  WriteLn;
  for i := 1 to 3 do begin
    for j := 1 to 4 do Write(grid[i, j]:4);
    WriteLn;
  end;
end.
