{ Inheritance: virtual and override, abstract methods, inherited calls, is and as, class names. }
program lang_inheritance;
uses SysUtils;
type
  TShape = class
  protected
    FName: string;
  public
    constructor Create(const aName: string); virtual;
    function Area: Double; virtual; abstract;
    function Describe: string; virtual;
    function Kind: string;
  end;

  TRect = class(TShape)
  private
    FW, FH: Double;
  public
    constructor Create(const aName: string); override;
    procedure SetSize(w, h: Double);
    function Area: Double; override;
  end;

  TSquare = class(TRect)
  public
    function Describe: string; override;
  end;

  TCircle = class(TShape)
  public
    R: Double;
    function Area: Double; override;
    function Describe: string; override;
  end;

constructor TShape.Create(const aName: string);
begin
  FName := aName;
end;

function TShape.Describe: string;
begin
  Result := FName + ' with area ' + FormatFloat('0.00', Area);
end;

function TShape.Kind: string;
begin
  Result := 'shape';
end;

constructor TRect.Create(const aName: string);
begin
  inherited Create(aName + '[rect]');
  FW := 1; FH := 1;
end;

procedure TRect.SetSize(w, h: Double);
begin
  FW := w; FH := h;
end;

function TRect.Area: Double;
begin
  Result := FW * FH;
end;

function TSquare.Describe: string;
begin
  Result := 'square: ' + inherited Describe;
end;

function TCircle.Area: Double;
begin
  Result := 3 * R * R;
end;

function TCircle.Describe: string;
begin
  Result := inherited Describe + '!';
end;

var
  shapes: array[0..2] of TShape;
  i: Integer;
  c: TCircle;
begin
  shapes[0] := TRect.Create('r');
  TRect(shapes[0]).SetSize(2, 3);
  shapes[1] := TSquare.Create('s');
  (shapes[1] as TRect).SetSize(4, 4);
  c := TCircle.Create('c');
  c.R := 2;
  shapes[2] := c;
  for i := 0 to 2 do WriteLn(shapes[i].Describe, ' ', shapes[i].ClassName, ' ', shapes[i].Kind);
  WriteLn(shapes[1] is TRect, ' ', shapes[1] is TSquare, ' ', shapes[0] is TSquare, ' ', shapes[2] is TShape);
  WriteLn(shapes[2] is TRect, ' ', c is TObject);
  try
    (shapes[2] as TRect).SetSize(1, 1);
  except
    on E: EInvalidCast do WriteLn('invalid cast');
  end;
  for i := 0 to 2 do shapes[i].Free;
end.
