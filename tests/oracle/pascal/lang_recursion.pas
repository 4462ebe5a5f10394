{ Recursion: factorial, Fibonacci, Ackermann, Hanoi, and mutual recursion through a forward declaration. }
program lang_recursion;
var
  moves: Integer;

function Factorial(n: Integer): Int64;
begin
  if n <= 1 then Result := 1 else Result := n * Factorial(n - 1);
end;

function Fib(n: Integer): Integer;
begin
  if n < 2 then Result := n else Result := Fib(n - 1) + Fib(n - 2);
end;

function Ackermann(m, n: Integer): Integer;
begin
  if m = 0 then Result := n + 1
  else if n = 0 then Result := Ackermann(m - 1, 1)
  else Result := Ackermann(m - 1, Ackermann(m, n - 1));
end;

procedure Hanoi(n: Integer; const source, target, spare: string);
begin
  if n = 0 then Exit;
  Hanoi(n - 1, source, spare, target);
  Inc(moves);
  if n = 3 then WriteLn('move 3 from ', source, ' to ', target);
  Hanoi(n - 1, spare, target, source);
end;

function IsOdd(n: Integer): Boolean; forward;

function IsEven(n: Integer): Boolean;
begin
  if n = 0 then Result := True else Result := IsOdd(n - 1);
end;

function IsOdd(n: Integer): Boolean;
begin
  if n = 0 then Result := False else Result := IsEven(n - 1);
end;

begin
  WriteLn(Factorial(20), ' ', Factorial(1));
  WriteLn(Fib(20));
  WriteLn(Ackermann(2, 3), ' ', Ackermann(3, 3));
  moves := 0;
  Hanoi(5, 'A', 'C', 'B');
  WriteLn(moves);
  WriteLn(IsEven(10), ' ', IsOdd(7), ' ', IsEven(7));
end.
