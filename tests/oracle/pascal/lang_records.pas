{ Records: fields, nesting, copies on assignment and as value parameters, var parameters, with. }
program lang_records;
type
  TPoint = record
    X, Y: Integer;
  end;
  TLine = record
    A, B: TPoint;
    Name: string;
  end;
var
  p, q: TPoint;
  line, other: TLine;

procedure Move(var pt: TPoint; dx, dy: Integer);
begin
  pt.X := pt.X + dx;
  pt.Y := pt.Y + dy;
end;

function Moved(pt: TPoint; dx: Integer): TPoint;
begin
  pt.X := pt.X + dx;
  Result := pt;
end;

function Text(n: Integer): string;
begin
  Str(n, Result);
end;

function Show(const pt: TPoint): string;
begin
  Result := '(' + Text(pt.X) + ',' + Text(pt.Y) + ')';
end;

begin
  p.X := 1; p.Y := 2;
  q := p;
  q.X := 10;
  WriteLn(Show(p), ' ', Show(q));
  Move(p, 5, 5);
  WriteLn(Show(p));
  q := Moved(p, 100);
  WriteLn(Show(p), ' ', Show(q));
  line.A := p; line.B := q; line.Name := 'first';
  other := line;
  other.A.X := -1;
  other.Name := other.Name + '!';
  WriteLn(Show(line.A), Show(line.B), line.Name, ' ', Show(other.A), other.Name);
  with line do begin
    A.Y := 0;
    Name := 'changed';
    with B do X := X * 2;
  end;
  WriteLn(Show(line.A), Show(line.B), line.Name);
  with other, A do
    WriteLn(X, ' ', Y, ' ', Name);
end.
