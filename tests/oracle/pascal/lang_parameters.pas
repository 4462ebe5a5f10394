{ Parameters: by value, var, const and out; Result and the function's name; Exit with a value; defaults. }
program lang_parameters;
var
  a, b: Integer;
  s: string;

procedure Swap(var x, y: Integer);
var t: Integer;
begin
  t := x; x := y; y := t;
end;

procedure NoEffect(x: Integer);
begin
  x := x * 100;
end;

procedure Describe(const name: string; out len: Integer);
begin
  len := Length(name);
end;

function Square(x: Integer): Integer;
begin
  Square := x * x;
end;

function Sum3(a: Integer; b: Integer = 10; c: Integer = 100): Integer;
begin
  Result := a + b + c;
end;

function FirstNegative(const values: array of Integer): Integer;
var i: Integer;
begin
  for i := 0 to High(values) do
    if values[i] < 0 then Exit(i);
  Result := -1;
end;

procedure AppendTo(var text: string; const piece: string);
begin
  text := text + piece;
end;

function Twice(x: Integer): Integer;
begin
  Result := x;
  Result := Result * 2;
end;

begin
  a := 1; b := 2;
  Swap(a, b);
  WriteLn(a, ' ', b);
  NoEffect(a);
  WriteLn(a);
  Describe('hello', a);
  WriteLn(a);
  WriteLn(Square(7), ' ', Sum3(1), ' ', Sum3(1, 2), ' ', Sum3(1, 2, 3));
  WriteLn(FirstNegative([3, 4, -1, 5]), ' ', FirstNegative([1, 2]));
  s := 'a';
  AppendTo(s, 'b');
  AppendTo(s, s);
  WriteLn(s);
  WriteLn(Twice(21));
end.
