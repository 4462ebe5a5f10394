{ for..in over arrays, strings and sets. }
program lang_for_in;
type
  TColor = (Red, Green, Blue);
var
  numbers: array[1..4] of Integer = (3, 1, 4, 1);
  names: array of string;
  n, total: Integer;
  s: string;
  c: Char;
  color: TColor;
  colors: set of TColor;
  digits: set of 0..9;
begin
  total := 0;
  for n in numbers do total := total + n;
  WriteLn(total);
  SetLength(names, 3);
  names[0] := 'ab'; names[1] := 'cd'; names[2] := 'ef';
  for s in names do Write(s, '.');
  WriteLn;
  for c in 'hello' do Write(Ord(c) - Ord('a'), ' ');
  WriteLn;
  colors := [Blue, Red];
  for color in colors do Write(Ord(color), ' ');
  WriteLn;
  digits := [9, 2, 5];
  for n in digits do Write(n);
  WriteLn;
  for n in numbers do begin
    if n = 4 then Break;
    if n = 1 then Continue;
    Write(n);
  end;
  WriteLn;
end.
