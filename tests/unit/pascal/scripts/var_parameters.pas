// var parameters reach variables, record fields, array elements and object fields; the array
// cannot be resized while one of its elements is passed that way.
program var_parameters;
type
  TRec = record
    N: Integer;
    S: string;
  end;
  THolder = class
    Value: Integer;
  end;
var
  r: TRec;
  a: array of Integer;
  h: THolder;
  total: Integer;

procedure Bump(var n: Integer);
begin
  n := n + 1;
end;

procedure Grow(var text: string);
begin
  text := text + '+';
end;

procedure ResizeWhile(var n: Integer);
begin
  SetLength(a, 10);
  n := 99;
end;

procedure Outer(var n: Integer);
  procedure Inner;
  begin
    Bump(n);
  end;
begin
  Inner;
  Inner;
end;

begin
  r.N := 1;
  Bump(r.N);
  Grow(r.S);
  Grow(r.S);
  WriteLn(r.N, ' ', r.S); // expect: 2 ++
  SetLength(a, 3);
  Bump(a[1]);
  Bump(a[1]);
  WriteLn(a[0], a[1], a[2]); // expect: 020
  h := THolder.Create;
  Bump(h.Value);
  WriteLn(h.Value); // expect: 1
  total := 5;
  Outer(total);
  WriteLn(total); // expect: 7
  try
    ResizeWhile(a[0]);
  except
    on E: EInvalidOperation do WriteLn(E.Message); // expect: An array cannot be resized while a var parameter refers to one of its elements
  end;
  WriteLn(Length(a)); // expect: 3
end.
