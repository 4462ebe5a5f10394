{ for to/downto, while, repeat, break and continue, nested loops. }
program lang_loops;
var
  i, j, n, total: Integer;
begin
  for i := 1 to 5 do Write(i, ' ');
  WriteLn;
  for i := 5 downto 1 do Write(i, ' ');
  WriteLn;
  for i := 3 to 1 do Write('never');
  total := 0;
  n := 10;
  for i := 1 to n do begin
    n := 3;
    total := total + i;
  end;
  WriteLn('bounds are read once: ', total);
  i := 0;
  while i < 10 do begin
    Inc(i);
    if i mod 2 = 0 then Continue;
    if i > 7 then Break;
    Write(i, ' ');
  end;
  WriteLn('/ ', i);
  i := 0;
  repeat
    Inc(i, 3);
    if i = 9 then Continue;
    Write(i, ' ');
  until i >= 15;
  WriteLn;
  for i := 1 to 4 do begin
    for j := 1 to 4 do begin
      if j > i then Break;
      Write(i * j:3);
    end;
    WriteLn;
  end;
  total := 0;
  for i := 1 to 100 do
    for j := 1 to 100 do
      if (i + j) mod 7 = 0 then Inc(total);
  WriteLn(total);
  j := 100;
  while j > 1 do j := j div 3;
  WriteLn(j);
  repeat until True;
  WriteLn('done');
end.
