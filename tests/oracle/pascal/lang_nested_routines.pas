{ Nested routines reading and writing the variables of the routines around them, recursion inside. }
program lang_nested_routines;
var
  g: Integer;

function Outer(n: Integer): Integer;
var
  count: Integer;

  procedure Bump;
  begin
    Inc(count);
    Inc(g);
  end;

  function Depth(k: Integer): Integer;

    function Inner(m: Integer): Integer;
    begin
      Bump;
      Result := m + n;
    end;

  begin
    if k = 0 then Result := Inner(0)
    else Result := Depth(k - 1) + Inner(k);
  end;

begin
  count := 0;
  Result := Depth(n);
  Result := Result * 1000 + count;
end;

function Counter: Integer;
var total: Integer;
  procedure Add(x: Integer);
  begin
    total := total + x;
  end;
begin
  total := 0;
  Add(1); Add(2); Add(3);
  Result := total;
end;

begin
  g := 0;
  WriteLn(Outer(3));
  WriteLn(Outer(5));
  WriteLn(g, ' ', Counter);
end.
