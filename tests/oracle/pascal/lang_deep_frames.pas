{ Recursion whose frames fill more than one chunk of the engine's value stack, entered and left
  three times, with strings in every frame. }
program lang_deep_frames;

function Depth(n: Integer; const s: string): Integer;
var
  t, a, b, c, d, e: string;
begin
  t := s + 'x';
  a := t; b := a; c := b; d := c; e := d;
  if n = 0 then
    Result := Length(e)
  else
    Result := Depth(n - 1, s) + 1;
end;

var
  i: Integer;
begin
  for i := 1 to 3 do
    WriteLn(Depth(8000, 'ab'));
end.
