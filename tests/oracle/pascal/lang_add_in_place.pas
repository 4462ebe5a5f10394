{ n := n + k and n := n - k on locals, globals, outer variables, var parameters and fields, of
  every integer width, wrapping as the unchecked types do. }
program lang_add_in_place;

type
  TTally = record
    Count: Integer;
  end;

var
  total: Integer;
  b: Byte;
  si: ShortInt;
  w: Word;
  c: Cardinal;
  big: Int64;
  tally: TTally;
  i: Integer;

function Twice(n: Integer): Integer;
begin
  Result := n * 2;
end;

function SumTo(n: Integer): Int64;
var
  k: Integer;
begin
  Result := 0;
  for k := 1 to n do
    Result := Result + k;
end;

procedure Bump(var n: Integer; by: Integer);
begin
  n := n + by;
  n := n - 1;
end;

function Outer(n: Integer): Integer;
var
  acc: Integer;

  procedure Add(k: Integer);
  begin
    acc := acc + k;
  end;

begin
  acc := 100;
  Add(n);
  Add(-2 * n);
  Result := acc;
end;

begin
  total := 0;
  for i := 1 to 10 do
    total := total + i mod 3;
  total := total - Twice(total);
  total := total + total;
  WriteLn(total);
  b := 100; b := b + 200; WriteLn(b);
  b := 3; b := b - 5; WriteLn(b);
  si := 120; si := si + 10; WriteLn(si);
  w := 65530; w := w + 10; WriteLn(w);
  c := 1; c := c - 2; WriteLn(c);
  big := High(Int64); big := big + 1; WriteLn(big);
  big := 5000000000; big := big - 7000000000; WriteLn(big);
  WriteLn(SumTo(100000));
  i := 10; Bump(i, 5); WriteLn(i);
  WriteLn(Outer(7));
  tally.Count := 4; tally.Count := tally.Count + 3; WriteLn(tally.Count);
end.
